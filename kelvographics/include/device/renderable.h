#pragma once
// Base of everything that can be drawn. An item is drawn for a camera only
// when the two layer masks share a bit; new items start with every bit set.

namespace KelvoGFX {

class Renderable {
public:
    virtual ~Renderable() = default;
    virtual void SetLayerMask(int mask) { m_layerMask = mask; }
    virtual int GetLayerMask() const { return m_layerMask; }

protected:
    int m_layerMask = -1;
};

}  // namespace KelvoGFX
