// Where the X server showed the windows on it: every place and size a top-level window had while
// it was mapped, in order. A window that comes up at one place and then jumps to another is met by
// a quick hand (and seen by an eye) where it does not stay.
//
//   CRoadXPlaces places(server);   // before the program starts
//   ... the program runs ...
//   EXPECT_EQ(places.OffCentre(1024, 768), "");
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "road/kit/roadx.h"

struct SRoadXPlace {
  unsigned long m_Window = 0;
  int32_t m_X = 0, m_Y = 0, m_Width = 0, m_Height = 0;
};

class CRoadXPlaces {
 public:
  // Watches the server's top-level windows from now on.
  explicit CRoadXPlaces(const CRoadXServer& server);
  ~CRoadXPlaces();
  CRoadXPlaces(const CRoadXPlaces&) = delete;
  CRoadXPlaces& operator=(const CRoadXPlaces&) = delete;

  bool Watching() const { return m_pDisplay != nullptr; }
  // Each place a window at least minWidth wide had while shown, as it came (a window of a pixel or
  // so is a backend's own).
  std::vector<SRoadXPlace> Seen(int32_t minWidth = 100);
  // The places of Seen() off the middle of a screen of that size, written out; "" when none.
  std::string OffCentre(int32_t screenWidth, int32_t screenHeight, int32_t minWidth = 100);

 private:
  void TakeEvents();

  void* m_pDisplay = nullptr;  // the watch's own connection (Display*)
  struct SWindow {
    SRoadXPlace m_Place;
    bool m_Mapped = false;
  };
  std::map<unsigned long, SWindow> m_Windows;
  std::vector<SRoadXPlace> m_Shown;  // every place of a mapped window, all widths
};
