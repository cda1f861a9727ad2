#pragma once
// A helicopter.
