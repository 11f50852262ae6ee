#pragma once
// The decomposition settings of one model, chosen by the collision list that
// names it: one coarse hull per mesh, an accurate decomposition, or the default.

#include <cstddef>
#include <string>
#include <vector>

struct HullParameters {
    size_t m_minClusters = 1;
    double m_concavity = 20.0;
    double m_compacityWeight = 0.5;
    double m_volumeWeight = 0.5;
    size_t m_verticesPerHull = 100;
    bool m_addExtraDistancePoints = true;
    bool m_addFaceDistancePoints = true;
    double m_connectDistance = 0.001;  // largest gap between parts that still joins them

    bool operator==(const HullParameters&) const = default;

    // Unlimited concavity: as few hulls per mesh as the decomposer can make.
    static HullParameters ForHullList();
    // Concavity 0.001: many small hulls that follow the mesh closely.
    static HullParameters ForAccurateList();
    static HullParameters ForDefault();
    // The hull list wins over the accurate list; names compare exactly.
    static HullParameters ForModel(const std::string& modelName, const std::vector<std::string>& hullList,
                                   const std::vector<std::string>& accurateList);
};
