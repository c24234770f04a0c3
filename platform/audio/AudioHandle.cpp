/*
 * Forwards each call to AudioManager, which looks the id up afresh; a default handle's id 0
 * matches no entry, since entry ids start at 1.
 */
#include "platform/audio/AudioHandle.h"

#include "platform/audio/AudioManager.h"

namespace eng {

AudioHandle::operator bool() const { return AudioManager::Exists(id_); }
void AudioHandle::Play() const { AudioManager::Play(id_); }
void AudioHandle::Stop() const { AudioManager::Stop(id_); }
bool AudioHandle::isPlaying() const { return AudioManager::IsPlaying(id_); }
float AudioHandle::currentVolume() const { return AudioManager::CurrentVolume(id_); }
int AudioHandle::channel() const { return AudioManager::Channel(id_); }

}  // namespace eng
