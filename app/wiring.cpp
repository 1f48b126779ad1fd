#include "app/wiring.h"

#include "resources/forms/main_form.h"

namespace app {

void wireForms() {}

void startClient() {
    forms::mainForm->show();
}

}  // namespace app
