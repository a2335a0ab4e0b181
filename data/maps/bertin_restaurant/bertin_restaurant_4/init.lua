-- Two combos: two or more guests paying together at the register, twice.
level_task = "combos"
tasks.begin(false)
tasks.countCombos(2, 200)
