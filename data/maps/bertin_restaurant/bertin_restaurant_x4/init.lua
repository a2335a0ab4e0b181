-- Two combos at the register, or the bonus level fails.
level_task = "combos"
tasks.begin(false)
tasks.countCombos(2, 0)
