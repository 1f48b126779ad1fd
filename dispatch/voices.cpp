// The voice assignment: once per game every seat gets a voice of its own.
#include <chrono>
#include <random>

#include "dispatch/dispatcher.h"
#include "dispatch/state.h"
#include "model/voice_names.h"
#include "session/state.h"

namespace dispatch {

namespace {

// A variant drawn from 0 to count - 1; a taken one gives way to the lowest
// free variant (or stays when all are taken), and the result is marked taken.
template <long Hi>
int Draw(std::mt19937& random, platform::Array<int16_t, 0, Hi>& taken, int count) {
    int v = std::uniform_int_distribution<int>(0, count - 1)(random);
    if (taken(v) != 0)
        for (int k = 0; k < count; ++k)
            if (taken(k) == 0) {
                v = k;
                break;
            }
    taken(v) = -1;
    return v;
}

}  // namespace

void AssignVoices() {
    for (int i = 0; i <= 5; ++i) {
        state.femaleVoiceTaken(i) = 0;
        state.maleVoiceTaken(i) = 0;
    }
    std::mt19937 random(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    for (int i = 0; i <= 3; ++i) {
        session::PlayerInfo& p = session::state.player(i);
        if (p.sex == 0) {
            const int v = Draw(random, state.femaleVoiceTaken, static_cast<int>(model::femaleVoiceSets.size()));
            p.voiceA = model::standardDialect;
            p.voiceB = model::femaleVoiceSets[static_cast<std::size_t>(v)];
        } else if (p.sex == 1) {
            const int v = Draw(random, state.maleVoiceTaken, static_cast<int>(model::maleVoiceSets.size()));
            p.voiceA = model::standardDialect;
            p.voiceB = model::maleVoiceSets[static_cast<std::size_t>(v)];
        }
        state.voiceSet(i) = p.voiceB;
        p.voiceDigit = model::VoiceDigitForSex(p.sex);
    }
}

}  // namespace dispatch
