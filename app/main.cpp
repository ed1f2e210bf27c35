#include "application.h"

int main(int argc, char *argv[])
{
    return frostloom::RunApplication(argc, argv);
}
