// What the durable writers of host files share (the flash store, DOS): a file put
// in another's place keeps that file's permissions and owner, and a rename or
// removal is made durable by syncing its directory.
#pragma once

#include <string>

namespace platform {

// Gives the open file `fd` the permission bits of the file at `like`, and its owner
// and group where this process may set them. A group that cannot be kept gets no
// more rights than everybody else has, so that the file is never opened to the
// members of another group. False when there is no file at `like`.
bool keep_permissions(int fd, const std::string& like);

// Syncs the directory that holds `path`, so that a rename or removal in it is on
// the medium. False when it could not be synced (file systems that cannot sync a
// directory count as synced).
bool sync_directory_of(const std::string& path);

}  // namespace platform
