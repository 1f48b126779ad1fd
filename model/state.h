#pragma once
// The module state of the table model folder: one struct, one global
// instance, reset by tests. Each service of the folder keeps its share in a
// struct of its own header, gathered here.

namespace model {

struct State {
    // Shares are added here as the folder's services land.

    void reset() { *this = State{}; }
};

extern State state;

}  // namespace model
