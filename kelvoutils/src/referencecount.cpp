/*
 * Deletes the object itself, so it must come from new.
 */
#include "referencecount.h"

namespace KUTL {

void ReferenceCountBase::Destroy() { delete this; }

}  // namespace KUTL
