#pragma once
// The vehicle information manager: vehicle models and their streaming.
