// Writes the demo package container beside a setup program, for the main job (tools/main.sh):
//     make_demo_container.exe <build folder> <setup folder>
#include <cstdio>

#include "tools/demo/demo_container.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        fwprintf(stderr, L"usage: make_demo_container <build folder> <setup folder>\n");
        return 2;
    }
    return demo::writeDemoContainer(argv[1], argv[2]) ? 0 : 1;
}
