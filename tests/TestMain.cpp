// Entry point of every test program: GoogleTest with GoogleMock, and no error dialogs, so a
// failing or crashing test ends the process instead of waiting for a click.
#include <windows.h>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
