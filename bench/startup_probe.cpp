/*
 * Runs the application until its window is first exposed, so its start-up can be timed.
 */
#include "application.h"
#include "quitonexpose.h"

#include <memory>

int main(int argc, char *argv[])
{
    std::unique_ptr<frostloom::QuitOnExpose> quit;
    return frostloom::RunApplication(argc, argv, [&quit](QWidget &window) {
        quit = std::make_unique<frostloom::QuitOnExpose>(window);
    });
}
