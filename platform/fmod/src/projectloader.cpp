// The event project file: XML read with TinyXML (described in full in
// Game/Sound/README.md).
//
//   <EventProject version="1">
//     <Category name="master"> <Category name="music"/> ... </Category>
//     <Bank name="hum" file="sfx_hum.fsb"/>          file: relative to the project
//     <Group name="sfx_ship">
//       <Event name="sfx_ship_alarm" category="effects" kind="3d" loop="true"
//              volume="1" pitch="1" minDistance="100" maxDistance="5000">
//         <Layer name="tone" bank="hum" volume="1"/>
//         <Parameter name="param00" min="0" max="1" value="0">
//           <Curve target="volume|pitch|layer" layer="tone">
//             <Point x="0" y="0"/> <Point x="1" y="1"/>
//           </Curve>
//         </Parameter>
//       </Event>
//     </Group>
//   </EventProject>
//
// Defaults: category "master", kind "2d", loop "false", volume 1, pitch 1,
// minDistance 1, maxDistance 10000, layer volume 1, parameter value = min.
// An event naming an unknown category, bank or layer, a parameter whose max
// is not above its min, a negative distance or a value that is not a number
// is refused with a line naming it; the rest of the project loads.

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "projectdata.h"
#include "win32/regularfile.h"
#include "xml/xmldocument.h"

namespace fmodlayer {

float CurveDef::Evaluate(float x) const {
    // A curve without points gives 1, which changes nothing when used as a factor.
    if (points.empty()) return 1.0f;
    if (x <= points.front().first) return points.front().second;
    if (x >= points.back().first) return points.back().second;
    for (size_t i = 1; i < points.size(); ++i) {
        const auto& [x1, y1] = points[i];
        // The first point at or beyond x ends the segment. With inner points (1, 0) and (1, 1), x
        // = 1 gives 0 and anything just above 1 starts from the second point, so two points at one
        // x make a step.
        if (x <= x1) {
            const auto& [x0, y0] = points[i - 1];
            // Between (0, 0.2) and (2, 1), x = 0.5 gives 0.2 + 0.8 * 0.5 / 2 = 0.4.
            return x1 > x0 ? y0 + (y1 - y0) * (x - x0) / (x1 - x0) : y1;
        }
    }
    // Ordinary values have returned by now; a NaN fails every comparison above and ends here.
    return points.back().second;
}

void ReportProblem(const std::string& file, const std::string& what) {
    std::fprintf(stderr, "Audio project \"%s\": %s\n", file.c_str(), what.c_str());
}

namespace {

constexpr int kVersion = 1;

// Builds a ProjectDef from the XML tree in one pass. Categories and Banks must run before Groups,
// because they fill the name maps that events are resolved against. The maps hold indices rather
// than pointers, which stay valid while the project's vectors grow.
class Reader {
public:
    explicit Reader(const std::string& file) : m_file(file) {}

    void Report(const std::string& what) const { ReportProblem(m_file, what); }

    // An optional number attribute; false (with *error set) when it is present
    // and not a finite number.
    bool Number(const TiXmlElement* element, const char* name, float* out, std::string* error) const {
        const char* text = element->Attribute(name);
        // An absent attribute leaves *out alone, so the caller's starting value acts as the
        // default.
        if (!text) return true;
        char* end = nullptr;
        // strtof sets errno on a range error but does not reset it, so an old value would reject a
        // good number.
        errno = 0;
        const float value = std::strtof(text, &end);
        // Each test catches a different input: no digits at all, trailing text as in "1.5x", a
        // value outside float's range such as "1e50", and the words "inf" and "nan", which strtof
        // accepts.
        if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(value)) {
            *error = std::string(name) + " \"" + text + "\" is not a number";
            return false;
        }
        *out = value;
        return true;
    }

    // Works like Number: absent keeps the default, and a bad value sets *error. The match is
    // exact, so "True" is refused.
    bool Flag(const TiXmlElement* element, const char* name, bool* out, std::string* error) const {
        const char* text = element->Attribute(name);
        if (!text) return true;
        if (!std::strcmp(text, "true") || !std::strcmp(text, "1")) {
            *out = true;
        } else if (!std::strcmp(text, "false") || !std::strcmp(text, "0")) {
            *out = false;
        } else {
            *error = std::string(name) + " \"" + text + "\" is neither true nor false";
            return false;
        }
        return true;
    }

    // Walks the tree depth first and adds each category before its children, so a parent's index
    // is lower than those of its descendants. A category that is left out takes its nested
    // categories with it, since the recursion is skipped. Names are unique across the whole tree,
    // not per parent.
    void Categories(const TiXmlElement* parentElement, int parent, ProjectDef* project) {
        for (const TiXmlElement* e = parentElement->FirstChildElement("Category"); e;
             e = e->NextSiblingElement("Category")) {
            const char* name = e->Attribute("name");
            if (!name || !*name) {
                Report("a category without a name is left out");
                continue;
            }
            if (m_categories.count(name)) {
                Report(std::string("category \"") + name + "\" is defined twice; the second is left out");
                continue;
            }
            // The index is taken before the push, when the size equals the position the new entry
            // will get.
            const int index = static_cast<int>(project->categories.size());
            project->categories.push_back({name, parent});
            m_categories[name] = index;
            Categories(e, index, project);
        }
    }

    // Only records names and paths; whether the sound file exists or can be decoded is not checked
    // here.
    void Banks(const TiXmlElement* root, const std::string& folder, ProjectDef* project) {
        for (const TiXmlElement* e = root->FirstChildElement("Bank"); e; e = e->NextSiblingElement("Bank")) {
            const char* name = e->Attribute("name");
            const char* file = e->Attribute("file");
            if (!name || !*name || !file || !*file) {
                Report("a bank without a name or a file is left out");
                continue;
            }
            if (m_banks.count(name)) {
                Report(std::string("bank \"") + name + "\" is defined twice; the second is left out");
                continue;
            }
            std::string path = file;
            std::replace(path.begin(), path.end(), '\\', '/');
            // Relative paths are joined to the project's folder: "fx\hum.fsb" in "Game/Sound/"
            // becomes "Game/Sound/fx/hum.fsb". A path starting with a slash, after the replacement
            // above, is kept as it is. The check for an empty file attribute is what makes front()
            // valid.
            if (path.front() != '/') path = folder + path;
            m_banks[name] = static_cast<int>(project->banks.size());
            project->banks.push_back({name, path});
        }
    }

    // False with *error set when the event is refused.
    bool Event(const TiXmlElement* e, EventDef* event, std::string* error) const {
        // A named category must exist; without the attribute the event falls back to "master",
        // which the project must then define. An accepted event therefore has a valid category
        // index, which later lookups use without a check.
        if (const char* category = e->Attribute("category")) {
            auto found = m_categories.find(category);
            if (found == m_categories.end()) {
                *error = std::string("unknown category \"") + category + "\"";
                return false;
            }
            event->category = found->second;
        } else {
            auto found = m_categories.find("master");
            if (found == m_categories.end()) {
                *error = "no category given and no \"master\" category";
                return false;
            }
            event->category = found->second;
        }
        if (const char* kind = e->Attribute("kind")) {
            if (!std::strcmp(kind, "3d")) {
                event->is3D = true;
            } else if (std::strcmp(kind, "2d") != 0) {
                *error = std::string("kind \"") + kind + "\" is neither 2d nor 3d";
                return false;
            }
        }
        // The chain stops at the first bad attribute, so *error describes that one. Attributes
        // that are absent keep the defaults of EventDef.
        if (!Flag(e, "loop", &event->loop, error) || !Number(e, "volume", &event->volume, error) ||
            !Number(e, "pitch", &event->pitch, error) || !Number(e, "minDistance", &event->minDistance, error) ||
            !Number(e, "maxDistance", &event->maxDistance, error)) {
            return false;
        }
        if (event->minDistance < 0.0f || event->maxDistance < 0.0f) {
            *error = "a negative distance";
            return false;
        }
        // Equal distances are accepted. The defaults take part too: minDistance="20000" alone is
        // refused, because maxDistance is still 10000.
        if (event->maxDistance < event->minDistance) {
            *error = "maxDistance is below minDistance";
            return false;
        }
        // A volume of 0 is a valid silent event, while a pitch of 0 is refused.
        if (event->volume < 0.0f || event->pitch <= 0.0f) {
            *error = "a negative volume or a pitch that is not above 0";
            return false;
        }
        // Layers are read before parameters because a curve finds its layer by name in
        // event->layers. Reading them later would make every layer curve fail.
        for (const TiXmlElement* l = e->FirstChildElement("Layer"); l; l = l->NextSiblingElement("Layer")) {
            LayerDef layer;
            if (const char* name = l->Attribute("name")) layer.name = name;
            const char* bank = l->Attribute("bank");
            // A missing bank attribute takes the same path as an unknown name, and either one
            // refuses the whole event, not just the layer.
            auto found = bank ? m_banks.find(bank) : m_banks.end();
            if (found == m_banks.end()) {
                *error = std::string("unknown bank \"") + (bank ? bank : "") + "\"";
                return false;
            }
            layer.bank = found->second;
            if (!Number(l, "volume", &layer.volume, error)) return false;
            event->layers.push_back(layer);
        }
        for (const TiXmlElement* p = e->FirstChildElement("Parameter"); p; p = p->NextSiblingElement("Parameter")) {
            ParameterDef parameter;
            const char* name = p->Attribute("name");
            if (!name || !*name) {
                *error = "a parameter without a name";
                return false;
            }
            parameter.name = name;
            if (!Number(p, "min", &parameter.minimum, error) || !Number(p, "max", &parameter.maximum, error)) {
                return false;
            }
            // Checked after the defaults are applied: min="2" without a max is compared with the
            // default 1 and refused. The clamp below also relies on this order of bounds.
            if (!(parameter.maximum > parameter.minimum)) {
                *error = "parameter \"" + parameter.name + "\": max is not above min";
                return false;
            }
            // The start value falls back to the parameter's own minimum, so a range from -1 to 1
            // without a value starts at -1. A given value outside the range is clamped rather than
            // refused: 5 in a range from 0 to 1 becomes 1.
            parameter.initial = parameter.minimum;
            if (!Number(p, "value", &parameter.initial, error)) return false;
            parameter.initial = std::clamp(parameter.initial, parameter.minimum, parameter.maximum);
            for (const TiXmlElement* c = p->FirstChildElement("Curve"); c; c = c->NextSiblingElement("Curve")) {
                CurveDef curve;
                // A bad curve refuses the whole event. Curve knows nothing of the parameter, so
                // its name is put in front of the message here.
                if (!Curve(c, *event, &curve, error)) {
                    *error = "parameter \"" + parameter.name + "\": " + *error;
                    return false;
                }
                parameter.curves.push_back(std::move(curve));
            }
            event->parameters.push_back(std::move(parameter));
        }
        return true;
    }

    // Fills one curve of a parameter of the event, whose layers must already be complete. A
    // missing target means volume.
    bool Curve(const TiXmlElement* c, const EventDef& event, CurveDef* curve, std::string* error) const {
        const char* target = c->Attribute("target");
        if (!target || !std::strcmp(target, "volume")) {
            curve->target = CurveDef::Target::Volume;
        } else if (!std::strcmp(target, "pitch")) {
            curve->target = CurveDef::Target::Pitch;
        } else if (!std::strcmp(target, "layer")) {
            curve->target = CurveDef::Target::LayerVolume;
            const char* layer = c->Attribute("layer");
            // The loop runs on after a match, so among layers sharing a name the last one is
            // taken. Without a layer attribute it does not run at all, and the index stays -1 and
            // is refused below.
            for (size_t i = 0; layer && i < event.layers.size(); ++i) {
                if (event.layers[i].name == layer) curve->layer = static_cast<int>(i);
            }
            if (curve->layer < 0) {
                *error = std::string("unknown layer \"") + (layer ? layer : "") + "\"";
                return false;
            }
        } else {
            *error = std::string("unknown curve target \"") + target + "\"";
            return false;
        }
        for (const TiXmlElement* pt = c->FirstChildElement("Point"); pt; pt = pt->NextSiblingElement("Point")) {
            // A point that omits x sits at 0, and one that omits y has the value 1.
            float x = 0.0f;
            float y = 1.0f;
            if (!Number(pt, "x", &x, error) || !Number(pt, "y", &y, error)) return false;
            curve->points.emplace_back(x, y);
        }
        // Evaluate needs the points ordered by x, while the file may list them in any order. The
        // stable sort keeps points with equal x in file order, which decides the direction of a
        // step.
        std::stable_sort(curve->points.begin(), curve->points.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return true;
    }

    // Adds the accepted events in file order. One bad event is reported and skipped without
    // stopping the rest.
    void Groups(const TiXmlElement* root, ProjectDef* project) {
        std::map<std::string, bool> seen;
        for (const TiXmlElement* g = root->FirstChildElement("Group"); g; g = g->NextSiblingElement("Group")) {
            const char* group = g->Attribute("name");
            if (!group || !*group) {
                Report("a group without a name is left out");
                continue;
            }
            for (const TiXmlElement* e = g->FirstChildElement("Event"); e; e = e->NextSiblingElement("Event")) {
                const char* name = e->Attribute("name");
                if (!name || !*name) {
                    Report(std::string("an event without a name in group \"") + group + "\" is left out");
                    continue;
                }
                // Filled as a local and moved into the project only on success, so a refused event
                // leaves nothing half read behind.
                EventDef event;
                // The full name is the key for duplicates, so two groups may each have an event
                // "alarm", while two Group elements with the same name share one set of names.
                event.name = std::string(group) + "/" + name;
                std::string error;
                if (seen.count(event.name)) {
                    Report("event \"" + event.name + "\" is defined twice; the second is left out");
                } else if (!Event(e, &event, &error)) {
                    Report("event \"" + event.name + "\" refused: " + error);
                } else {
                    // Only accepted events are recorded, so after a refused definition a later one
                    // with the same name can still load.
                    seen[event.name] = true;
                    project->events.push_back(std::move(event));
                }
            }
        }
    }

private:
    std::string m_file;
    std::map<std::string, int> m_categories;
    std::map<std::string, int> m_banks;
};

}  // namespace

// Appends to *project without clearing it. Every failure returns before the first append, so on
// false the project is as the caller passed it. *fileMissing tells an absent project from one that
// is there but unusable.
bool LoadProject(const std::string& file, ProjectDef* project, bool* fileMissing) {
    Reader reader(file);
    *fileMissing = false;
    // Read whole through the guarded entry: never a pipe or folder, never
    // deeper than TinyXML's recursive parse can take.
    TiXmlDocument document;
    std::string reason;
    switch (xmllayer::LoadXmlDocument(document, file, &reason)) {
        case xmllayer::XmlRead::kLoaded:
            break;
        case xmllayer::XmlRead::kMissing:
            *fileMissing = true;
            reader.Report("cannot open the file (" + reason + ")");
            return false;
        case xmllayer::XmlRead::kRefused:
            // Something that is not a regular file counts as no project.
            *fileMissing = !win32::IsRegularFile(file);
            reader.Report((*fileMissing ? "cannot open the file (" : "refused (") + reason + ")");
            return false;
        case xmllayer::XmlRead::kMalformed:
            reader.Report("not readable as XML (" + reason + ")");
            return false;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || std::strcmp(root->Value(), "EventProject") != 0) {
        reader.Report("the root element is not EventProject");
        return false;
    }
    int version = 0;
    // A version that is missing or not an integer is refused just like a different number.
    if (root->QueryIntAttribute("version", &version) != TIXML_SUCCESS || version != kVersion) {
        reader.Report("unsupported version (this program reads version 1)");
        return false;
    }
    const size_t slash = file.find_last_of('/');
    // The slash is kept so that bank paths can simply be appended: "Game/Sound/a.xml" gives
    // "Game/Sound/". A bare file name gives an empty folder, which leaves bank paths relative to
    // the working directory.
    const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    reader.Categories(root, -1, project);
    reader.Banks(root, folder, project);
    reader.Groups(root, project);
    return true;
}

}  // namespace fmodlayer
