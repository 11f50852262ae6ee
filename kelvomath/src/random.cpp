/*
 * Defines the one generator object behind the name g_randomGenerator.
 */
#include "random.h"

namespace KMAT
{
RandomGenerator g_randomGenerator{0u, false};
}
