#pragma once
// Extraction of the optional profile archives ("setup.rsf", "setup.cfg": zip archives) into the
// client folder of the target after an installation.

namespace Quelt {

// False without any action when the destination is empty; otherwise extractZipArchive with
// overwriting on.
bool extractProfileArchive(const wchar_t* archivePath, const wchar_t* destinationFolder);

// Extracts every entry below `destinationFolder` (created as needed). True when the archive could
// be opened, whatever happened to single entries that could not be opened or written. An entry
// whose name would leave the destination (absolute, drive, device or stream names, ".."
// components ...) is refused, not rewritten: extraction stops there and the result is false.
bool extractZipArchive(const wchar_t* archivePath, const wchar_t* destinationFolder, bool overwrite);

} // namespace Quelt
