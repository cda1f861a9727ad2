#pragma once
// The one rigid-body integrator of the world. Once per rendered frame,
// after the mover collision pass, it turns the bodies' accumulated forces
// into velocities, collides awake bodies with each other, sweeps each
// against the static collision data in time-of-impact sub-steps, resolves
// the contacts with impulses and penalty forces, raises contact events,
// and tells resting vehicles about obstacles ahead.
//
// Every working set of a step is a fixed array of the integrator: a step
// never allocates. What does not fit is skipped: bodies awake beyond the
// first 64, vehicles beyond 16, contacts beyond 30 at one time of impact.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/world/CollisionData.h"
#include "engine/world/Contact.h"
#include "engine/world/Physical.h"

class cEntity;
class cVehicle;

// A mesh block near a body with the frame it was placed by: identity for a
// sector's own meshes, the entity's matrix for a dynamic collision mesh.
struct sMeshObstacle {
    std::span<uint8_t> block;
    sFixedMatrix frame;
};

// The static collision data gathered around one body for one step.
struct sBodyObstacles {
    static constexpr int32_t kMaxBoxes = 64;
    static constexpr int32_t kMaxCylinders = 32;
    static constexpr int32_t kMaxMeshes = 64;

    // One more than the boxes kept: the gather keeps room for its ground box.
    std::array<sBoxRecord, kMaxBoxes + 1> boxes{};
    std::array<sCylinderRecord, kMaxCylinders> cylinders{};
    std::array<sMeshObstacle, kMaxMeshes> meshes{};
    int32_t boxCount = 0;
    int32_t cylinderCount = 0;
    int32_t meshCount = 0;
};

class cPhysicalIntegrator {
public:
    static constexpr int32_t kMaxAwakeBodies = 64;
    static constexpr int32_t kMaxVehicles = 16;
    static constexpr int32_t kMaxSweepContacts = 30;
    static constexpr int32_t kMaxNeighbours = 100;
    static constexpr int32_t kMaxScannedPeds = 32;
    static constexpr int32_t kSweepBudget = 8;

    // Restitution constants: against static geometry and box bodies, and
    // between two sphere bodies.
    static constexpr int32_t kStaticRestitution = 3646;
    static constexpr int32_t kBodyRestitution = 3728;

    // The record each impulse routine fills for the contact it resolves.
    struct sScratch {
        sFixedVector point{};
        int32_t normalImpulse = 0;
        sFixedVector extraFirst{};
        sFixedVector extraSecond{};
        uint8_t notify = 0;
        int32_t category = 1;
        int32_t normalSpeed = 0;
    };

    cPhysicalIntegrator() = default;
    cPhysicalIntegrator(const cPhysicalIntegrator&) = delete;
    cPhysicalIntegrator& operator=(const cPhysicalIntegrator&) = delete;
    virtual ~cPhysicalIntegrator() = default;

    // The per-frame step of the render step.
    virtual void Step();
    // The second operation of the integrator does nothing.
    virtual void Unused() {}
    // The game reset: the scratch record as the constructor leaves it.
    void Reset();

    const sScratch& Scratch() const { return mScratch; }
    // Steps run since start-up (the paused ones not counted).
    uint32_t Steps() const { return mSteps; }
    // Bodies that were awake in the last step but found no room.
    int32_t SkippedBodies() const { return mSkippedBodies; }
    // Contacts of the last sweep beyond the room at their time of impact.
    int32_t SkippedContacts() const { return mSkippedContacts; }

    // --- contact responses, one contact each ---
    // A push out of static geometry along the contact normal, proportional
    // to the depth and damped by the speed of separation, with friction;
    // true when pushed. The push joins the body's accumulators: the contact
    // pass applies the pushes of all its contacts together.
    bool ApplyPenaltyContact(cPhysical& body, const sContact& contact);
    // The softer, stronger push of a soft obstacle, which also raises a
    // contact event.
    void ApplySoftContact(cPhysical& body, const sContact& contact);
    // An impulse against static geometry (the world body is the other body).
    void ResolveStaticImpact(cPhysical& body, const sContact& contact, uint8_t category, bool notify,
                             bool friction);
    // sphere's spheres against box's oriented box.
    void ResolveBoxBodyImpact(cPhysical& sphere, cPhysical& box, const sContact& contact, uint8_t category,
                              bool notify);
    // Two sphere bodies; true when they approached.
    bool ResolveBodyBodyImpact(cPhysical& a, cPhysical& b, const sContact& contact, uint8_t category, bool notify);

    // 1 + restitution (4.12) for the approaching normal speed vn.
    static int32_t RestitutionFactor(int32_t normalSpeed, int32_t constant);
    // jn = -(factor / 4096) x vn / k.
    static int32_t NormalImpulse(int32_t factor, int32_t inverseEffectiveMass, int32_t normalSpeed);
    // 1/m + n . ((r x n) x I^-1) x r for the lever r from the centre of mass.
    static int32_t InverseEffectiveMass(const cPhysical& body, const sFixedVector& lever, const sShortVector& normal);

    // The separating-axis test of two rectangles, each given by its two unit
    // axes (4.12) and half sizes, separation the vector between centres.
    static bool BoxesOverlap2D(const std::array<sShortVector, 2>& axesA, int32_t halfA0, int32_t halfA1,
                               const std::array<sShortVector, 2>& axesB, int32_t halfB0, int32_t halfB1,
                               const sFixedVector& separation);

private:
    // The probe spheres and test points of a body where it stands.
    struct sTestSet {
        std::array<sProbeSphere, cPhysical::kMaxCollisionSpheres> spheres;
        std::array<sFixedVector, 8> points;
        int32_t sphereCount = 0;
        int32_t pointCount = 0;
    };
    struct sSweepContact {
        sFixedVector point{};
        sShortVector normal{};
        int32_t depth = 0;
        uint16_t surface = 0;
    };

    void CollectBodies();
    void ScanVehicleObstacles();
    void CollideBodies();
    void CollidePair(cPhysical& a, cPhysical& b);
    void CollideWithWorld(cPhysical& body);
    void GatherMeshes(const cPhysical& body, int32_t radius);
    bool SweepBody(cPhysical& body, bool simple);
    void FindEarliestImpact(cPhysical& body, bool simple, const sFixedVector& startPosition, int32_t& best);
    void KeepContact(int32_t fraction, const sSweepContact& contact, int32_t& best);
    void ResolveWorldContacts(cPhysical& body, bool softAllowed);
    void ResolveWorldContactsSimple(cPhysical& body, bool softAllowed);
    // A hard obstacle gets the penalty, a soft one the soft push while
    // allowed; every hit ends the permission.
    void PushOut(cPhysical& body, const sContact& contact, bool soft, bool& softAllowed);
    void ApplyContactImpulses(cPhysical& a, cPhysical* b, const sContact& contact);
    // Offers the event to the body's tasks, then to the body; false when the
    // tasks cancelled it.
    static bool RaiseContactEvent(cPhysical& body, cEntity* other, const sContact& event);
    static void FillTestSet(cPhysical& body, sTestSet& out);

    sScratch mScratch;
    uint32_t mSteps = 0;
    int32_t mSkippedBodies = 0;
    int32_t mSkippedContacts = 0;

    // Working sets of one step.
    std::array<cPhysical*, kMaxAwakeBodies> mAwake{};
    std::array<cVehicle*, kMaxVehicles> mVehicles{};
    std::array<cEntity*, kMaxNeighbours> mNeighbours{};
    std::array<sFixedVector, kMaxScannedPeds> mPedPositions{};
    std::array<uint8_t, kMaxScannedPeds> mPedInWater{};
    int32_t mAwakeCount = 0;
    int32_t mVehicleCount = 0;
    int32_t mPedCount = 0;
    sBodyObstacles mObstacles;
    std::array<sSweepContact, kMaxSweepContacts> mSweepContacts{};
    int32_t mSweepContactCount = 0;
    sTestSet mStart;
    sTestSet mEnd;
};

// Makes the integrator; a second call keeps the one there is.
void CreatePhysicalIntegrator();
// Null until created.
cPhysicalIntegrator* PhysicalIntegrator();
