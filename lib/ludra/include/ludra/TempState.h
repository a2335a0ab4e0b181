#pragma once

#include <atomic>
#include <cstdint>

#include "bindra/Marshal.h"
#include "dorvik/String.h"

namespace ludra
{
	// Root of the temporary state chain: per-run values that are never saved.
	class TempState : public bindra::Class
	{
	public:
		float time = 0.0f;
		int32_t tutorialStepIndex = 0;
		// 0 to 1; the scene loader's thread writes it while the main thread reads it.
		std::atomic<float> loadingProgress{0.0f};

		TempState() = default;
		TempState(const TempState&) = delete;
		TempState& operator=(const TempState&) = delete;
		~TempState() override;

		dstr getLuaClassName() const override = 0;
		dstr getLuaMetatableName() const override = 0;

		// Both reset time and the tutorial step; loadingProgress is the loader's and stays.
		virtual void setup();
		virtual void clear();
		virtual void update();
		virtual void refresh();

		// Registers the script class "ludra.TempState".
		static void _registerLuaMethods();
	};

	// The application's temporary state (not owned).
	extern TempState* tempState;
} // namespace ludra
