/*
 * Sets up a base menu with no owner, named "preloading".
 */
#include "Menu/Overlay/PreLoading.h"

namespace Menu::Overlay
{
	PreLoading::PreLoading() : vantor::menu::Base(nullptr, "preloading") {}

	PreLoading::~PreLoading() = default;
} // namespace Menu::Overlay
