#pragma once
// The demo package container of the compiled-in edition: the demo Windows Installer package and the
// four runtime-installer stand-ins, written as "<setup folder>\bin\<package name>.qpk", where setup
// looks for its containers.
#include <string>

namespace demo {

// buildFolder: the build tree (it holds tests\demo_package and tests\standins).
bool writeDemoContainer(const std::wstring& buildFolder, const std::wstring& setupFolder);

} // namespace demo
