#pragma once
// A projected texture at its entity.

#include <string>

#include "engine/component.h"

namespace KENG {

class Decal : public Component {
public:
    KUTL::MetaType* GetMeta() const override;

    // True when "..\..\Resources\" + name exists.
    static bool TextureFileExists(const std::string& name);

    // Diffuse texture path, relative to the resource folder.
    std::string m_diffuseName;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Decal)

KENG_RUNTIME_INCLUDE_FILE()
