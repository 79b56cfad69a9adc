#pragma once

namespace karvel {

class Form;

// Run once a job has really been handed to the printer: moves every
// incremented message on by the increments its copies used, so the next job
// continues the run ("500", inc "5", three copies → the field reads "510").
// Each message is written with `skip` at 1, so its rule asks for no repaint;
// one repaint is requested at the end when a message changed.
void advance_increments(Form& form);

}  // namespace karvel
