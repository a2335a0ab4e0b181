#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "vessaui/Object.h"

namespace vessaparticle
{
	class System;
} // namespace vessaparticle

namespace vessauiparticle
{
	// A UI object that owns one particle system loaded from a file named by "filename" (looked for in
	// the default path) or "filepath", both relative to the dataset's file path.
	class Base : public vessaui::Object
	{
	public:
		explicit Base(const dstr& name);
		// Copies the file names and, when one is loaded, a copy of the particle system.
		Base(const Base& other);
		~Base() override;

		Base* clone() const override { return new Base(*this); }
		void notifyEvent(const dstr& type, vessaui::EventArgs* args) override;
		dstr getClassName() const override { return "vessauiparticle.Base"; }
		darray<vessaui::PropertyDescription> getPropertyDescriptions() const override;
		dstr getProperty(const dstr& name) override;
		bool setProperty(const dstr& name, const dstr& value) override;

		dstr getFilename() const { return this->filename; }
		dstr getFilepath() const { return this->filepath; }
		bool isAlwaysEnabled() const { return this->alwaysEnabled; }
		void setAlwaysEnabled(bool value) { this->alwaysEnabled = value; }
		vessaparticle::System* getSystem() const { return this->system; }

		// Replaces the loaded system with the file's (filepath unchanged); the object must already be
		// in its dataset. Load errors pass through and leave no system.
		void setFilename(const dstr& value);
		// At least one space of the loaded system has no working emitter left.
		bool isExpired() const;

		virtual void _destroySystem();
		// Every space emptied and its emitters restarted.
		virtual void _resetSystem();
		// Nothing while a system is loaded.
		virtual void _loadSystem();
		// Scales the emitters so that the first one spans the object's size.
		virtual void _resizeSystem();

	protected:
		dstr filename;
		dstr filepath;
		bool alwaysEnabled = false;
		vessaparticle::System* system = nullptr;
	};
} // namespace vessauiparticle
