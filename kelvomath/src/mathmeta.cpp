// Type metadata of the math value types. Vector3 comes before Sphere, whose "center"
// member refers to it.
#include "matrix3.h"
#include "matrix4.h"
#include "quaternion.h"
#include "registermeta.h"
#include "sphere.h"
#include "vector3.h"
#include "vector4.h"

// w is not registered, so a serialized Vector3 holds x, y and z alone.
template <>
void KUTL::RegisterMeta<KMAT::Vector3>(KUTL::MetaType& meta)
{
    // The field name doubles as the stored name (name="x" in the XML), so renaming a field changes
    // the saved format.
    KUTL_META_MEMBER(meta, KMAT::Vector3, x);
    KUTL_META_MEMBER(meta, KMAT::Vector3, y);
    KUTL_META_MEMBER(meta, KMAT::Vector3, z);
}
// This string becomes the element tag of a nested value, as in <Vector3 name="m_translation">.
KUTL_DEFINE_META(KMAT::Vector3, "Vector3")

template <>
void KUTL::RegisterMeta<KMAT::Quaternion>(KUTL::MetaType& meta)
{
    KUTL_META_MEMBER(meta, KMAT::Quaternion, i);
    KUTL_META_MEMBER(meta, KMAT::Quaternion, j);
    KUTL_META_MEMBER(meta, KMAT::Quaternion, k);
    KUTL_META_MEMBER(meta, KMAT::Quaternion, r);
}
KUTL_DEFINE_META(KMAT::Quaternion, "Quaternion")

template <>
void KUTL::RegisterMeta<KMAT::Matrix4>(KUTL::MetaType& meta)
{
    // The whole float array is one member; it is serialized as an Array group holding a count and
    // then 16 elements.
    KUTL_META_MEMBER(meta, KMAT::Matrix4, data);
}
KUTL_DEFINE_META(KMAT::Matrix4, "Matrix4")

template <>
void KUTL::RegisterMeta<KMAT::Vector4>(KUTL::MetaType& meta)
{
    KUTL_META_MEMBER(meta, KMAT::Vector4, x);
    KUTL_META_MEMBER(meta, KMAT::Vector4, y);
    KUTL_META_MEMBER(meta, KMAT::Vector4, z);
    KUTL_META_MEMBER(meta, KMAT::Vector4, w);
}
KUTL_DEFINE_META(KMAT::Vector4, "Vector4")

template <>
void KUTL::RegisterMeta<KMAT::Sphere>(KUTL::MetaType& meta)
{
    KUTL_META_MEMBER(meta, KMAT::Sphere, center);
    // Sits at offset 16, because center occupies four floats although three are registered.
    KUTL_META_MEMBER(meta, KMAT::Sphere, radius);
}
KUTL_DEFINE_META(KMAT::Sphere, "Sphere")

template <>
void KUTL::RegisterMeta<KMAT::Matrix3>(KUTL::MetaType& meta)
{
    KUTL_META_MEMBER(meta, KMAT::Matrix3, data);
}
KUTL_DEFINE_META(KMAT::Matrix3, "Matrix3")
