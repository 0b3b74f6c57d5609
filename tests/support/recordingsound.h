// Silent sound that counts what was started: the click sounds of the client's windows are heard
// by the test, not by a loudspeaker.
//
// Beside the count, it keeps which picture of sound each start played (by its wave image), the
// music started, and, when asked to, lets voices sound for their length: a started voice then
// reports playing until it is stopped, so a sample ends by its own length on the test clock.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/sound/silent.h"

class CRecordingSound : public CSilentSoundDevice {
 public:
  bool SetSampleFile(TSoundHandle sample, const void* wave, uint32_t size) override;
  void StartSample(TSoundHandle sample) override;
  void EndSample(TSoundHandle sample) override;
  int32_t SampleStatus(TSoundHandle sample) override;
  void StartMusic(TSoundHandle music) override;

  // Samples started since construction or the last Forget.
  int32_t Starts() const { return m_Starts; }
  // Starts of the sample whose wave image is this (a file's bytes).
  int32_t StartsOf(const std::string& waveImage) const;
  // Music pieces started since construction or the last Forget.
  int32_t MusicStarts() const { return m_MusicStarts; }
  void Forget() {
    m_Starts = 0;
    m_MusicStarts = 0;
    m_Started.clear();
  }
  // Started voices sound until stopped (the sample objects end them by their length).
  void LetVoicesSound(bool on) { m_VoicesSound = on; }

 private:
  static uint64_t ImageKey(const void* image, size_t size);

  int32_t m_Starts = 0;
  int32_t m_MusicStarts = 0;
  bool m_VoicesSound = false;
  std::map<TSoundHandle, uint64_t> m_Images;
  std::map<TSoundHandle, bool> m_Sounding;
  std::vector<uint64_t> m_Started;
};
