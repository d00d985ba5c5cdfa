/* Test child: exits with the code given as its first argument (42 when the first argument is
   not a number), after sleeping the milliseconds given as its second argument. */
#include <windows.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    int code = 42;
    if (argc > 1 && argv[1][0] >= '0' && argv[1][0] <= '9')
        code = atoi(argv[1]);
    if (argc > 2)
        Sleep((DWORD)atoi(argv[2]));
    return code;
}
