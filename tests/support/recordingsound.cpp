/*
 * Records sound activity on top of the silent device. Every call goes to CSilentSoundDevice first,
 * and then starts are counted, each start notes a hash of the wave bytes it played, and each
 * handle is marked as sounding or not. StartsOf hashes a file's bytes the same way to count how
 * often it was started.
 */
#include "support/recordingsound.h"

#include <algorithm>

uint64_t CRecordingSound::ImageKey(const void* image, size_t size) {
  // FNV-1a: only tells the few sounds of a test apart.
  uint64_t key = 14695981039346656037ull;
  const auto* bytes = static_cast<const unsigned char*>(image);
  for (size_t i = 0; i < size; ++i) key = (key ^ bytes[i]) * 1099511628211ull;
  return key;
}

bool CRecordingSound::SetSampleFile(TSoundHandle sample, const void* wave, uint32_t size) {
  // Nothing is recorded for a sample the silent device rejects.
  if (!CSilentSoundDevice::SetSampleFile(sample, wave, size)) return false;
  m_Images[sample] = ImageKey(wave, size);
  // Loading new wave data into a handle stops its sounding.
  m_Sounding[sample] = false;
  return true;
}

void CRecordingSound::StartSample(TSoundHandle sample) {
  CSilentSoundDevice::StartSample(sample);
  ++m_Starts;
  m_Started.push_back(m_Images[sample]);
  m_Sounding[sample] = true;
}

void CRecordingSound::EndSample(TSoundHandle sample) {
  CSilentSoundDevice::EndSample(sample);
  m_Sounding[sample] = false;
}

int32_t CRecordingSound::SampleStatus(TSoundHandle sample) {
  const int32_t status = CSilentSoundDevice::SampleStatus(sample);
  // Only while LetVoicesSound is on does a voice that was started and not yet ended report playing
  // after the silent device says it is done.
  if (status == SOUND_STATUS_DONE && m_VoicesSound && m_Sounding[sample]) return SOUND_STATUS_PLAYING;
  return status;
}

void CRecordingSound::StartMusic(TSoundHandle music) {
  CSilentSoundDevice::StartMusic(music);
  ++m_MusicStarts;
}

int32_t CRecordingSound::StartsOf(const std::string& waveImage) const {
  // Starts are counted by hash rather than by handle, so starts from different handles loaded with
  // the same bytes add up.
  return static_cast<int32_t>(std::count(m_Started.begin(), m_Started.end(), ImageKey(waveImage.data(), waveImage.size())));
}
