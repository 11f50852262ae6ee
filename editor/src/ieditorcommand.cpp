/*
 * Passes each new editor command to the engine's Inject, if an engine exists.
 */
#include "ieditorcommand.h"

#include "engine/engine.h"

namespace KEDT {

IEditorCommand::IEditorCommand() {
    if (KENG::Engine* engine = KENG::g_engine) engine->Inject(m_self);
}

}  // namespace KEDT
