/*
 * Holds the default property lists of the two known shading models and returns one by name,
 * ignoring case. The phong list is the lambert list with the specular and reflection entries
 * added.
 */
#include "standardproperties.h"

#include <strings.h>

namespace fbxfile {

namespace {

std::vector<Property> Lambert() {
    return {
        {"EmissiveColor", {0.0, 0.0, 0.0}},     {"EmissiveFactor", {1.0}},
        {"AmbientColor", {0.2, 0.2, 0.2}},      {"AmbientFactor", {1.0}},
        {"DiffuseColor", {0.8, 0.8, 0.8}},      {"DiffuseFactor", {1.0}},
        {"Bump", {0.0, 0.0, 0.0}},              {"NormalMap", {0.0, 0.0, 0.0}},
        {"BumpFactor", {1.0}},                  {"TransparentColor", {0.0, 0.0, 0.0}},
        {"TransparencyFactor", {0.0}},          {"DisplacementColor", {0.0, 0.0, 0.0}},
        {"DisplacementFactor", {1.0}},          {"VectorDisplacementColor", {0.0, 0.0, 0.0}},
        {"VectorDisplacementFactor", {1.0}},
    };
}

std::vector<Property> Phong() {
    std::vector<Property> properties = Lambert();
    // Appending keeps the 15 lambert entries first and in the same order, so a change to Lambert()
    // changes both models.
    properties.insert(properties.end(), {
                                            {"SpecularColor", {0.2, 0.2, 0.2}},
                                            {"SpecularFactor", {1.0}},
                                            {"ShininessExponent", {20.0}},
                                            {"ReflectionColor", {0.0, 0.0, 0.0}},
                                            {"ReflectionFactor", {1.0}},
                                        });
    return properties;
}

}  // namespace

const std::vector<Property>& StandardProperties(const std::string& shadingModel) {
    // Each list is built once, on the first call. The function returns references, so the lists,
    // the empty one included, must outlive the call; callers share them.
    static const std::vector<Property> lambert = Lambert();
    static const std::vector<Property> phong = Phong();
    static const std::vector<Property> none;
    if (strcasecmp(shadingModel.c_str(), "phong") == 0) return phong;
    if (strcasecmp(shadingModel.c_str(), "lambert") == 0) return lambert;
    return none;
}

}  // namespace fbxfile
