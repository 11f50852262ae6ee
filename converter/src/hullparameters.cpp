/*
 * Picks the decomposition settings of a model by looking up its exact name in two lists. The hull
 * list is searched first, so a name in both gets the hull settings.
 */
#include "hullparameters.h"

#include <algorithm>
#include <limits>

namespace {

bool Lists(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

HullParameters HullParameters::ForHullList() {
    HullParameters parameters;
    // The largest double sets no practical limit on concavity, so it does not stop clusters from
    // being merged.
    parameters.m_concavity = std::numeric_limits<double>::max();
    parameters.m_compacityWeight = 0.999;
    parameters.m_volumeWeight = 0.999;
    return parameters;
}

HullParameters HullParameters::ForAccurateList() {
    HullParameters parameters;
    // A low limit stops merging early, which gives hulls closer to the surface.
    parameters.m_concavity = 0.001;
    parameters.m_compacityWeight = 0.999;
    parameters.m_volumeWeight = 0.999;
    return parameters;
}

HullParameters HullParameters::ForDefault() { return HullParameters(); }

HullParameters HullParameters::ForModel(const std::string& modelName, const std::vector<std::string>& hullList,
                                        const std::vector<std::string>& accurateList) {
    if (Lists(hullList, modelName)) return ForHullList();
    if (Lists(accurateList, modelName)) return ForAccurateList();
    return ForDefault();
}
