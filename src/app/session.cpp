#include "app/session.h"

#include "editors/registry.h"

namespace app {

// The forms reach the structure editors only through the registry handed to them here.
Session::Session() : Session(editors::type_registry()) {}

Session::Session(const forms::TypeRegistry& registry) : panels(dmi, input, registry) {}

}  // namespace app
