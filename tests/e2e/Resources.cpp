/*
 * An entry point that does no work and returns exit code 0 at once.
 */
#include <windows.h>
int wmain(){return 0;}
