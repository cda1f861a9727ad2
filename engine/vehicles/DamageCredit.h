#pragma once
// Whether a vehicle destroyed by damage is credited to the damage's source
// (SetCreditDamageSource, Vehicle.h).

bool IsCreditDamageSource();
