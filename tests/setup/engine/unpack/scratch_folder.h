#pragma once
// A fresh folder under the temporary folder for one test, deleted with everything in it at the end.
#include <string>
#include <vector>

namespace unpackfix {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& path() const { return path_; }
    std::wstring sub(const std::wstring& relative) const { return path_ + L"\\" + relative; }
    // Creates a sub-folder (with all missing levels) and returns its path.
    std::wstring makeFolder(const std::wstring& relative) const;

private:
    std::wstring path_;
};

// Every file and folder below `root`, relative and sorted; folders end with "\".
std::vector<std::wstring> listTree(const std::wstring& root);
bool deleteTree(const std::wstring& root);
bool exists(const std::wstring& path);
std::string narrow(const std::wstring& text);

} // namespace unpackfix
