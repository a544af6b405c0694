// --export-json: the flash's table as JSON for scripts and fleets (the schema is
// the README's): the SMBIOS version, and every structure with its handle, type,
// SMBIOS name, length, the fields its type's descriptor knows (each with its value
// as --get prints it and its raw number, string number or bytes), its strings and
// its bytes in hexadecimal. Numbers that a double cannot hold exactly (wider than
// 53 bits) are hexadecimal strings, so that jq reads every value exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "smbios/smbios_dump.h"

namespace app {

// The version of the JSON's layout: "schema_version" in the output.
inline constexpr int kJsonSchemaVersion = 1;

// The JSON text of `table` (structure images, type byte to closing NULs), read by
// `version`.
std::string table_json(const std::vector<std::vector<uint8_t>>& table, platform::SmbiosVersion version);

// Writes the flash as JSON to `file` ("-": standard output). True with a line that
// says what was written (empty for standard output); false with the fault.
bool export_json(const std::string& file, std::string& message);

}  // namespace app
