#include "narrowphase.h"

#include "bodyshape.h"
#include "physicsworld.h"
#include "shapebase.h"

namespace KPHY {

void PhysicsWorld::RunNarrowPhase() {
    for (unsigned i = 0; i < m_narrowPhase.m_pairCount; ++i) {
        BodyShapePair& pair = m_narrowPhase.m_pairs[i];
        const int first = pair.m_first->m_shape->m_type;
        const int second = pair.m_second->m_shape->m_type;
        if (first < 0 || first >= NarrowPhase::SHAPE_TYPE_COUNT || second < 0 ||
            second >= NarrowPhase::SHAPE_TYPE_COUNT)
            continue;
        const auto& test = m_narrowPhase.m_pairTests[NarrowPhase::SHAPE_TYPE_COUNT * first + second];
        if (test) test->Invoke(*pair.m_first, *pair.m_second);
    }
}

}  // namespace KPHY
