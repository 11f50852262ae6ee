#pragma once
// A named property of an object (of a material here), its numbers and the
// objects connected to it (textures). A property that does not exist is
// invalid and has nothing connected.

#include <string>
#include <vector>

#include "fbx/fbxobject.h"
#include "fbx/fbxvector.h"

struct FbxPropertyData {
    std::string name;
    std::vector<double> values;
    std::vector<FbxObject*> sources;  // in connection order
};

class FbxProperty {
public:
    FbxProperty() = default;
    explicit FbxProperty(const FbxPropertyData* data) : m_data(data) {}

    bool IsValid() const { return m_data != nullptr; }
    const char* GetName() const { return m_data ? m_data->name.c_str() : ""; }

    int GetSrcObjectCount() const { return m_data ? static_cast<int>(m_data->sources.size()) : 0; }
    template <class T>
    int GetSrcObjectCount() const {
        int count = 0;
        if (m_data) {
            for (FbxObject* source : m_data->sources) count += dynamic_cast<T*>(source) != nullptr;
        }
        return count;
    }
    // The index-th connected object that is a T, or null.
    template <class T>
    T* GetSrcObject(int index = 0) const {
        if (!m_data) return nullptr;
        for (FbxObject* source : m_data->sources) {
            if (T* object = dynamic_cast<T*>(source); object && index-- == 0) return object;
        }
        return nullptr;
    }

    // The value as double or FbxDouble3; missing numbers read as 0.
    template <class T>
    T Get() const;

private:
    double Value(size_t i) const { return m_data && i < m_data->values.size() ? m_data->values[i] : 0.0; }
    const FbxPropertyData* m_data = nullptr;
};

template <>
inline double FbxProperty::Get<double>() const { return Value(0); }
template <>
inline FbxDouble3 FbxProperty::Get<FbxDouble3>() const { return FbxDouble3(Value(0), Value(1), Value(2)); }
