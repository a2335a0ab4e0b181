#pragma once

#include "dorvik/String.h"
#include "vessa/InputMode.h"

namespace vessaui
{
	class Dataset;
}

namespace vantor
{
	// Base of every scene, menu, dialog and overlay: what the scene manager drives every frame.
	class Context
	{
	public:
		explicit Context(const dstr& name = "");
		virtual ~Context();

		// Seconds a pending scene switch still waits for this context.
		float waitTime = 0.0f;

		// The custom name, else the name.
		dstr getName() const { return customName != "" ? customName : name; }
		void setCustomName(const dstr& value) { customName = value; }
		vessaui::Dataset* getDataset() const { return dataset; }

		virtual void setup() {}
		virtual void update() {}
		// The update of a context behind an always-modal overlay.
		virtual void updateInactive() {}
		virtual void draw() {}
		virtual void processEvents() {}
		// Keeps input away from this context for the current frame.
		virtual void blockInput() {}
		virtual void refresh() {}
		virtual void onWindowSizeChanged(int width, int height, bool fullscreen);
		virtual void onFocusChanged(bool focused);
		virtual void onInputModeChanged(const vessa::InputMode& mode);

	protected:
		dstr name;
		dstr customName;
		vessaui::Dataset* dataset = nullptr;
	};
} // namespace vantor
