/*
 * Reads math values from runs of sibling XML elements, one float per element. After a read the
 * cursor rests on the last element reached, not past it, so the caller has to step on before
 * reading the next value.
 */
#include "valuereaders.h"

#include <cstdio>

namespace KMAT
{
namespace
{
bool ReadFloat(const TiXmlNode* element, float& out)
{
    const TiXmlNode* child = element->FirstChild();
    const TiXmlText* text = child ? child->ToText() : nullptr;
    if (!text || !text->Value())
        return false;
    float value;
    // Text after the number is ignored: "1.5abc" reads as 1.5.
    if (std::sscanf(text->Value(), "%f", &value) != 1)
        return false;
    out = value;
    return true;
}

// Reads `count` consecutive sibling elements into targets[0..count-1].
bool ReadFloats(float* const* targets, int count, TiXmlNode*& cursor)
{
    if (!cursor)
        return false;
    bool complete = true;
    TiXmlNode* element = cursor;
    for (int n = 0; n < count; ++n)
    {
        if (n > 0)
        {
            TiXmlNode* next = element->NextSiblingElement();
            // Values read so far stay in their targets.
            if (!next)
                return false;
            element = next;
            cursor = element;
        }
        // ReadFloat stands first so that an earlier failure does not skip later elements.
        complete = ReadFloat(element, *targets[n]) && complete;
    }
    return complete;
}
}

bool ReadVector3(Vector3& out, TiXmlNode*& cursor)
{
    float* const targets[] = {&out.x, &out.y, &out.z};
    return ReadFloats(targets, 3, cursor);
}

bool ReadQuaternion(Quaternion& out, TiXmlNode*& cursor)
{
    // The real part comes first in the XML.
    float* const targets[] = {&out.r, &out.i, &out.j, &out.k};
    return ReadFloats(targets, 4, cursor);
}

bool ReadFloatPair(float out[2], TiXmlNode*& cursor)
{
    float* const targets[] = {&out[0], &out[1]};
    return ReadFloats(targets, 2, cursor);
}
}
