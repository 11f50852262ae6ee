#pragma once
// Prepares the process environment for the Maya library before its first use:
// its installation folder from the registry, "Path" extended with its bin
// folder, and "MAYA_LOCATION".

class ConsoleOutput;

// False (after a bright red message) when a step failed.
bool SetUpMayaEnvironment(ConsoleOutput& console);
