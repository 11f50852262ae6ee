#pragma once

namespace KMAT
{
// Fills the 256-entry noise table with values in [0, 1] from a private generator
// seeded with `seed` (the C library's generator is left alone).
void SeedNoise(int seed);

// Smooth value noise with period 256, cosine-eased between the table entries at the
// integers. Seeds the table from the clock when nothing seeded it yet.
float Noise1D(float x);

// The table entry index & 255 (seeding the table like Noise1D when needed).
float NoiseTableValue(int index);
}
