#include "app/session.h"

#include "editors/registry.h"

namespace app {

// The forms reach the structure editors only through the registry handed to them here.
Session::Session() : panels(dmi, input, editors::type_registry()) {}

}  // namespace app
