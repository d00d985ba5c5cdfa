#pragma once
// A minimal zip writer for tests: stored or deflated entries with raw byte names, so that names
// can be anything an archiver might produce, hostile ones included.
#include <string>
#include <vector>

namespace zipfix {

struct ZipEntry {
    std::string name;   // bytes as stored in the archive
    std::string data;
    bool deflated = false;
};

std::string buildZip(const std::vector<ZipEntry>& entries, const std::string& comment = "");

} // namespace zipfix
