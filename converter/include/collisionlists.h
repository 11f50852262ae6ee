#pragma once
// Reads the three model lists of working folder\Collision into a conversion:
// no_collision.kcol, hull_collision.kcol and accurate_collision.kcol, one
// name per line as written. Unless all three open, all three stay empty.

struct Conversion;

void LoadCollisionLists(Conversion& conversion);
