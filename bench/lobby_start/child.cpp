// The start as shipped, for bench_lobby_start: casino's main in the folder given, with the
// client's pacing, in a program linked as casino is (the bench's own program loads SDL, the
// benchmark library and the peers' libraries, which casino does not); prints the time of its first
// lobby frame on the machine's monotonic clock and the CPU time the process had taken by then.
#include <unistd.h>

#include <cstdio>

#include "lobby_start/clientstart.h"

int main(int argc, char** argv) {
  if (argc != 2 || chdir(argv[1]) != 0) return 1;
  const int32_t result = xRunClientOnce(false);
  PlatformReleaseDisplay();
  if (result != 1 || !g_LobbyShown) return 1;
  std::printf("%lld %lld\n", static_cast<long long>(g_LobbyAt), static_cast<long long>(g_LobbyCpuNs));
  return 0;
}
