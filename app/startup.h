#pragma once

// The program's start-up sequence; returns the process's exit status.
int runTablora(int argc, char **argv);
