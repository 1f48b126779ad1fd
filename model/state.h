#pragma once
// The module state of the table model folder: one struct, one global
// instance, reset by tests. Each service of the folder keeps its share in a
// struct of its own header, gathered here.
#include "model/debug_log.h"
#include "model/hall_window.h"
#include "model/image_resource.h"
#include "model/sound.h"
#include "model/table.h"

namespace model {

struct State {
    Table table;             // the seat hand records and the layout scale
    PictureTables pictures;  // the picture-id tables
    DebugLog log;            // the debug log's banner flag
    SoundState sound;        // the sound files, soundOn, the device and its one buffer
    HallWindow hall;         // the hall window's title

    void reset() { *this = State{}; }
};

extern State state;

}  // namespace model
