/*
 * Registers the look of a level, such as ambient light, fog, edge detection, field of view and the
 * main light, so that Game can read and write it as one group.
 */
#include "engine/leveldata.h"

namespace KENG {

KUTL::MetaType* LevelData::GetMeta() const { return KUTL::MetaOf<LevelData>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::LevelData>(KUTL::MetaType& meta) {
    // The entity list and the position offset are not registered, so reading the group leaves both
    // as the loader set them.
    KUTL_META_MEMBER(meta, KENG::LevelData, m_ambientColor);
    KUTL_META_MEMBER(meta, KENG::LevelData, m_fogColor);
    KUTL_META_MEMBER(meta, KENG::LevelData, m_edgeDetectionColor);
    KUTL_META_MEMBER(meta, KENG::LevelData, m_fogDensity);
    KUTL_META_MEMBER(meta, KENG::LevelData, m_fogFallOff);
    KUTL_META_MEMBER(meta, KENG::LevelData, m_edgeDetectionWidth);
    KUTL_META_MEMBER(meta, KENG::LevelData, m_chromaticAberration);
    KUTL_META_MEMBER(meta, KENG::LevelData, m_fov);
    KUTL_META_MEMBER(meta, KENG::LevelData, m_lightDirection);
    KUTL_META_MEMBER(meta, KENG::LevelData, m_lightColor);
    KUTL_META_MEMBER(meta, KENG::LevelData, m_lightPower);
}
KUTL_DEFINE_META(KENG::LevelData, "LevelData")
