#pragma once
// A boat.
