#pragma once
// The contents of an event project as the loader reads them.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fmodlayer {

struct CategoryDef {
    std::string name;
    int parent = -1;  // index into ProjectDef::categories, -1 for a root
};

struct BankDef {
    std::string name;
    std::string file;  // native path of the sound file
};

// y as a function of the parameter's value, piecewise linear through points
// sorted by x, constant beyond the first and last point.
struct CurveDef {
    enum class Target { Volume, Pitch, LayerVolume };
    Target target = Target::Volume;
    int layer = -1;  // for LayerVolume
    std::vector<std::pair<float, float>> points;

    float Evaluate(float x) const;
};

struct ParameterDef {
    std::string name;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float initial = 0.0f;
    std::vector<CurveDef> curves;
};

struct LayerDef {
    std::string name;
    int bank = -1;
    float volume = 1.0f;
};

struct EventDef {
    std::string name;  // "group/event"
    int category = 0;
    bool is3D = false;
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    std::vector<LayerDef> layers;
    std::vector<ParameterDef> parameters;
};

struct ProjectDef {
    std::vector<CategoryDef> categories;
    std::vector<BankDef> banks;
    std::vector<EventDef> events;  // in file order
};

// One line on standard error about the project file.
void ReportProblem(const std::string& file, const std::string& what);

// Reads the project file (a native path). False when the file cannot be opened
// or read as a project, with one line on standard error naming the file and
// the reason. Refused events are reported the same way and left out.
bool LoadProject(const std::string& file, ProjectDef* project, bool* fileMissing);

}  // namespace fmodlayer
