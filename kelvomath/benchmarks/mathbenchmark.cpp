// Timings of the hottest math operations, for comparing later changes.
#include "matrix4.h"
#include "quaternion.h"
#include "vector3.h"

#include <benchmark/benchmark.h>

static void Matrix4Multiply(benchmark::State& state)
{
    KMAT::Matrix4 a = KMAT::Matrix4::Translation(1, 2, 3) * KMAT::Matrix4::RotationY(0.3f);
    const KMAT::Matrix4 b = KMAT::Quaternion(0.1f, 0.2f, 0.3f, 0.9f).ToMatrix();
    for (auto _ : state)
    {
        // Makes the compiler assume a may have changed, so the product cannot be computed once and
        // reused.
        benchmark::DoNotOptimize(a);
        KMAT::Matrix4 product = a * b;
        benchmark::DoNotOptimize(product);
    }
}
BENCHMARK(Matrix4Multiply);

static void QuaternionSlerp(benchmark::State& state)
{
    const KMAT::Quaternion from;
    // A quarter turn about Y, not const because Slerp may negate it. Its dot product with the
    // identity is about 0.707, so the great-arc path is timed, not the linear one.
    KMAT::Quaternion to(0.0f, 0.7071068f, 0.0f, 0.7071068f);
    float t = 0.0f;
    for (auto _ : state)
    {
        // Sweeps t up in steps of 0.001, back to 0 once it has reached 1.
        t = t < 1.0f ? t + 0.001f : 0.0f;
        benchmark::DoNotOptimize(t);
        KMAT::Quaternion result = KMAT::Quaternion::Slerp(t, from, to);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(QuaternionSlerp);

static void Vector3Normalize(benchmark::State& state)
{
    const KMAT::Vector3 source(3.0f, -4.0f, 12.0f);
    for (auto _ : state)
    {
        // Normalize works in place, so each pass needs a fresh copy, of length sqrt(9 + 16 + 144)
        // = 13.
        KMAT::Vector3 v = source;
        benchmark::DoNotOptimize(v);
        float length = v.Normalize();
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(Vector3Normalize);

BENCHMARK_MAIN();
