#pragma once

// Every game global as at start-up: a fresh registry (with the empty first page on the stage of
// the running engine), no page builders, debug switches off, no player or content record, no
// device identifiers, no error report sent yet, and no start-up listeners, tap tester, Facebook
// sequence, row links or store wait left over. Tests call it before each case.
void resetGameGlobals();
