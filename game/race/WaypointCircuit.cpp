/*
 * Turns an ordered list of route nodes into a closed curve sampled by distance along the lap.
 * OnCreate caches node positions and running distances; a sample wraps its distance into one lap,
 * finds the segment it falls in and blends the four nodes around it. The cache has one entry more
 * than there are nodes, which gives the closing segment its end distance.
 */
#include "game/race/WaypointCircuit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/race/TransformNameComparer.h"

namespace Pelotan {

using rl::Vector3;

void WaypointCircuit::Describe(rl::FieldTable<WaypointCircuit>& f) {
    f.Add("waypointList", &WaypointCircuit::waypointList)
        .Add("distances", &WaypointCircuit::distances)
        .Add("numPoints", &WaypointCircuit::numPoints)
        .Add("points", &WaypointCircuit::points)
        .Within(-100000, 100000)
        .Add("Length", &WaypointCircuit::Length)
        .Add("p0n", &WaypointCircuit::p0n)
        .Add("p1n", &WaypointCircuit::p1n)
        .Add("p2n", &WaypointCircuit::p2n)
        .Add("p3n", &WaypointCircuit::p3n)
        .Add("i", &WaypointCircuit::i)
        .Add("P0", &WaypointCircuit::P0)
        .Add("P1", &WaypointCircuit::P1)
        .Add("P2", &WaypointCircuit::P2)
        .Add("P3", &WaypointCircuit::P3)
        .Add("showPath", &WaypointCircuit::showPath)
        .Add("pathSmoothness", &WaypointCircuit::pathSmoothness)
        .Add("pathColor", &WaypointCircuit::pathColor);
}

void WaypointCircuit::OnCreate() {
    if (waypointList.items.size() >= 2) CachePositionsAndDistances();
    numPoints = int(waypointList.items.size());
}

// Entry n repeats the first node with the whole lap as its distance: sides of 10, 20 and 15 give
// 0, 10, 30, 45. Where a node or its successor is unset the entry stays zero, so the distances may
// not rise.
void WaypointCircuit::CachePositionsAndDistances() {
    const size_t n = waypointList.items.size();
    points.assign(n + 1, Vector3{});
    distances.assign(n + 1, 0.0f);
    checkedData_ = nullptr;  // rewritten in place: check the order again
    if (n == 0) return;
    float accumulated = 0;
    for (size_t k = 0; k <= n; ++k) {
        rl::SceneObject* a = waypointList.items[k % n].Get();
        rl::SceneObject* b = waypointList.items[(k + 1) % n].Get();
        if (a && b) {
            Vector3 pa = a->transform.Position();
            points[k] = pa;
            distances[k] = accumulated;
            accumulated += Vector3::Distance(pa, b->transform.Position());
        }
    }
}

Vector3 WaypointCircuit::GetRoutePosition(float dist) {
    const int n = numPoints;
    if (n < 2 || distances.size() < size_t(n) + 1 || points.size() < size_t(n) + 1) {
        // A route needs two nodes; answer with something harmless rather than read past the cache.
        if (!reportedUnusable_) {
            rl::Log::Error(rl::Str("WaypointCircuit on '", Name(), "' needs at least two route nodes"));
            reportedUnusable_ = true;
        }
        return points.empty() ? Vector3{} : points[0];
    }
    if (Length == 0) Length = distances[n];
    if (!(Length > 0) || !std::isfinite(dist)) return points[0];

    // floor, unlike truncation, wraps negative distances too: on a lap of 45, -5 becomes 40.
    dist = dist - std::floor(dist / Length) * Length;

    const int point = FirstNotBelow(dist, n);

    // At 40 on distances 0, 10, 30, 45 point is 3, so the segment runs from node 2 to entry 3 and
    // i is 10/15. p2n is wrapped only after its distance is read, since entry 0 holds 0 and not
    // the full lap.
    p1n = (point - 1 + n) % n;
    p2n = point;
    const float d1 = distances[p1n];
    const float d2 = distances[p2n];
    // At distance 0 the segment is last node to node 0; both differences are equal and negative,
    // so i is 1 and node 0 results.
    i = d2 == d1 ? 0.0f : std::clamp((dist - d1) / (d2 - d1), 0.0f, 1.0f);

    p0n = (point - 2 + n) % n;
    p3n = (point + 1) % n;
    p2n = p2n % n;

    P0 = points[p0n];
    P1 = points[p1n];
    P2 = points[p2n];
    P3 = points[p3n];
    return CatmullRom(P0, P1, P2, P3, i);
}

// Passes through p1 at i = 0 and p2 at i = 1; p0 and p3 only shape the bend.
Vector3 WaypointCircuit::CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                                    float i) {
    const float i2 = i * i;
    const float i3 = i2 * i;
    return (p1 * 2.0f + (p2 - p0) * i + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * i2 +
            (-p0 + p1 * 3.0f - p2 * 3.0f + p3) * i3) *
           0.5f;
}

int WaypointCircuit::FirstNotBelow(float dist, int n) {
    // Every racer samples the route several times a step, so the search is worth keeping short.
    if (checkedData_ != distances.data() || checkedCount_ != size_t(n)) {
        // The order is checked again only when the array's address or the count changes, so
        // rewriting distances in place must clear checkedData_.
        checkedData_ = distances.data();
        checkedCount_ = size_t(n);
        rising_ = true;
        for (int k = 0; k < n && rising_; ++k) rising_ = std::isfinite(distances[size_t(k)]) && (k == 0 || distances[size_t(k - 1)] <= distances[size_t(k)]);
    }
    if (rising_) return int(std::lower_bound(distances.begin(), distances.begin() + n, dist) - distances.begin());
    int point = 0;
    while (point < n && distances[size_t(point)] < dist) ++point;
    return point;
}

RoutePoint WaypointCircuit::GetRoutePoint(float dist) {
    Vector3 a = GetRoutePosition(dist);
    Vector3 b = GetRoutePosition(dist + 0.1f);
    return {a, (b - a).Normalized()};
}

// Replaces the node list only; the cached points, distances and numPoints stay as they were.
void WaypointCircuit::AddWaypointsFromChildren() {
    std::vector<rl::SceneObject*> children;
    for (rl::Transform* t : Object().transform.Children()) children.push_back(&t->Object());
    std::stable_sort(children.begin(), children.end(), TransformNameComparer{});
    waypointList.items.assign(children.begin(), children.end());
}

}  // namespace Pelotan
