/*
 * Creates the bare objects of a scene in one call and adds the sound sources in a second, so a
 * scene can build its own objects in between.
 */
#include "scenes/scene_frame.h"

#include "engine/audio/audio.h"
#include "engine/core/scene.h"

namespace scenes {

SceneFrame createSceneFrame(engine::Scene& s) {
    SceneFrame frame{};
    frame.appState = s.create("MenuStar");
    frame.music = s.create("Music");
    frame.soundBase = s.create("SoundBase");
    frame.camera = s.create("Main Camera");
    frame.camera->transform().setPosition({0, 0, -10});
    return frame;
}

void addSceneAudio(const SceneFrame& frame) {
    // Looping is set here, but the scene starts the playback.
    frame.music->addComponent<engine::AudioSource>("music", engine::AudioBus::Music)->setLoop(true);
    frame.soundBase->addComponent<engine::AudioSource>("", engine::AudioBus::Effects);
}

} // namespace scenes
