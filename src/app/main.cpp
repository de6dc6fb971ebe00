// The program's entry point.

#include "app/qt/qt_shell.h"
#include "app/startup.h"
#include "recording/music_capture.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Before any thread: a recording's music capture needs SDL's disk driver
    // set up, which SDL reads from the environment.
    tessarine::recording::prepareMusicCapture();
    return tessarine::app::runTessarine(argc, argv, stdout, stderr, tessarine::app::runWindowed);
}
